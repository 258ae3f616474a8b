"""Writes a tiny CTC speech model: model.onnx and tokens.txt in the folder given.

The graph looks only at loudness: the mean log-mel energy of each frame decides between the
blank and the single word "ja" (a frame louder than the threshold is "ja"), so speech with pauses
reads "ja ja ...", and silence reads nothing. The recognizer's real front end makes the features,
so the model exercises the whole path from samples to text.
"""
import sys

import onnx
from onnx import TensorProto, helper

THRESHOLD = -9.0  # log-mel energy; digital silence sits near -16, speech well above -9
STEEPNESS = 4.0


def main(folder):
    audio = helper.make_tensor_value_info("audio_signal", TensorProto.FLOAT, ["N", 80, "T"])
    length = helper.make_tensor_value_info("length", TensorProto.INT64, ["N"])
    logprobs = helper.make_tensor_value_info("logprobs", TensorProto.FLOAT, ["N", "T", 2])
    lengths = helper.make_tensor_value_info("encoded_lengths", TensorProto.INT64, ["N"])

    weight = helper.make_tensor("weight", TensorProto.FLOAT, [1, 2], [-STEEPNESS, STEEPNESS])
    bias = helper.make_tensor("bias", TensorProto.FLOAT, [2], [STEEPNESS * THRESHOLD, -STEEPNESS * THRESHOLD])
    nodes = [
        helper.make_node("ReduceMean", ["audio_signal"], ["energy"], axes=[1], keepdims=1),
        helper.make_node("Transpose", ["energy"], ["frames"], perm=[0, 2, 1]),
        helper.make_node("MatMul", ["frames", "weight"], ["scaled"]),
        helper.make_node("Add", ["scaled", "bias"], ["logits"]),
        helper.make_node("LogSoftmax", ["logits"], ["logprobs"], axis=-1),
        helper.make_node("Identity", ["length"], ["encoded_lengths"]),
    ]
    graph = helper.make_graph(nodes, "loudness", [audio, length], [logprobs, lengths], [weight, bias])
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", 13)])
    model.ir_version = 8
    for key, value in {"vocab_size": "2", "subsampling_factor": "1", "normalize_type": "",
                       "model_type": "EncDecCTCModelBPE"}.items():
        entry = model.metadata_props.add()
        entry.key, entry.value = key, value
    onnx.checker.check_model(model)
    onnx.save(model, folder + "/model.onnx")
    with open(folder + "/tokens.txt", "w", encoding="utf-8") as tokens:
        tokens.write("<blk> 0\n\u2581ja 1\n")


if __name__ == "__main__":
    main(sys.argv[1])
